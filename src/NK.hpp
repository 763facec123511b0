#pragma once
// NK (module "NK"): the game's bootstrap. Binds `NKTrialsManager`, loads the
// game run's constants "Screens.ContentGame.ScreenGameConstants", creates and
// starts the social-network data service `fbService`, and routes every later
// text through bitmap fonts where a font has a bitmap version.
namespace NK {

void load();

}  // namespace NK
