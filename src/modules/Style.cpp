// Modules of the style-sheet builder, palette, general stylesheet, fades, loading content.
#include "Colors.hpp"
#include "Constants.hpp"
#include "GeneralStylesheet.hpp"
#include "NKStyleConfig.hpp"
#include "Screens/ContentFade/ContentFade.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKContents/NKContentLoading/NKContentLoading.hpp"
#include "nkquarnlibrary/NKGridController.hpp"
#include "nkquarnlibrary/NKMovingBackground.hpp"
#include "nkquarnlibrary/NKParallax.hpp"
#include "nkquarnlibrary/NKPhysicsGroup.hpp"
#include "nkquarnlibrary/NKScrollList.hpp"
#include "nkquarnlibrary/NKTableView.hpp"
#include "nkquarnlibrary/NKStage.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKPopUp.hpp"
#include "nkquarnlibrary/NKRadioButtons.hpp"
#include "nkquarnlibrary/NKTabView.hpp"
#include "nkquarnlibrary/NKTimedButton.hpp"
#include "nkquarnlibrary/NKWidget/ButtonBaseBasic.hpp"
#include "nkquarnlibrary/NKWidget/ButtonBasic.hpp"
#include "nkquarnlibrary/NKWidget/ButtonMultiState.hpp"
#include "nkquarnlibrary/NKWidget/ButtonOld.hpp"
#include "nkquarnlibrary/NKWidget/Core/NKButton.hpp"

// The rows run from the style base through the fades and the loading content to the buttons and
// the layout widgets. No loader here requires another module, so the order of the rows does not by
// itself make one module load before another.
void registerStyleModules(nk::ModuleLoader& loader) {
    // NKStyle needs two steps: load runs first and its result is not used, then moduleValue
    // supplies what callers receive. Returning the value without the load would skip whatever load
    // sets up.
    loader.registerModule(NKStyle::kModulePath, [](const std::string&) {
        NKStyle::load();
        return NKStyle::moduleValue();
    });
    // The style configuration, the palette and the general stylesheet return plain results, which
    // are wrapped in nk::Value to match what a loader returns.
    loader.registerModule("NKStyleConfig", [](const std::string&) { return nk::Value(NKStyleConfig::load()); });
    loader.registerModule("Colors", [](const std::string&) { return nk::Value(Colors::build()); });
    loader.registerModule("GeneralStylesheet", [](const std::string&) { return nk::Value(GeneralStylesheet::build()); });

    // One class, ContentFade, stands behind three screens and their stylesheet. Each has its own
    // function and its own path, so a path paired with the wrong function would still compile but
    // give the wrong fade.
    loader.registerModule(Constants::fadeContentScriptFile, [](const std::string&) { return ContentFade::fadeModule(); });
    loader.registerModule(Constants::fadeToBlackContentScriptFile,
                          [](const std::string&) { return ContentFade::toBlackModule(); });
    loader.registerModule(Constants::fadeFromBlackContentScriptFile,
                          [](const std::string&) { return ContentFade::fromBlackModule(); });
    // The path is joined from a folder constant and a name. The std::string is there so that +
    // joins text, as two plain C strings cannot be added. No separator is put between them, so the
    // constant has to end with its own: a value of "a.b." would give "a.b.ContentFadeStylesheet".
    loader.registerModule(std::string(Constants::fadeContentPath) + "ContentFadeStylesheet",
                          [](const std::string&) { return ContentFade::stylesheetModule(); });

    // The loading content and its stylesheet come from two functions of NKContentLoading, but are
    // registered as separate modules under literal paths.
    loader.registerModule("nkquarnlibrary.NKContents.NKContentLoading.NKContentLoading",
                          [](const std::string&) { return NKContentLoading::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKContents.NKContentLoading.NKContentLoadingStylesheet",
                          [](const std::string&) { return NKContentLoading::stylesheetModule(); });

    // The core button has a literal path, while the newer button modules further down use their
    // own kModulePath.
    loader.registerModule("nkquarnlibrary.NKWidget.Core.NKButton", [](const std::string&) { return NKButton::moduleValue(); });
    // ButtonOld supplies two modules: baseModuleValue answers for the path ending in
    // ButtonBaseOld, and moduleValue for the one ending in ButtonOld.
    loader.registerModule("nkquarnlibrary.NKWidget.ButtonBaseOld",
                          [](const std::string&) { return ButtonOld::baseModuleValue(); });
    loader.registerModule("nkquarnlibrary.NKWidget.ButtonOld", [](const std::string&) { return ButtonOld::moduleValue(); });
    // The basic button is divided in the same way as the old one, but between two classes, each
    // with its own path constant.
    loader.registerModule(ButtonBaseBasic::kModulePath, [](const std::string&) { return ButtonBaseBasic::moduleValue(); });
    loader.registerModule(ButtonBasic::kModulePath, [](const std::string&) { return ButtonBasic::moduleValue(); });
    loader.registerModule(ButtonMultiState::kModulePath,
                          [](const std::string&) { return ButtonMultiState::moduleValue(); });
    // The timed button, radio buttons, tab view and popup follow one form, with path and value
    // taken from the same class.
    loader.registerModule(NKTimedButton::kModulePath, [](const std::string&) { return NKTimedButton::moduleValue(); });
    loader.registerModule(NKRadioButtons::kModulePath, [](const std::string&) { return NKRadioButtons::moduleValue(); });
    loader.registerModule(NKTabView::kModulePath, [](const std::string&) { return NKTabView::moduleValue(); });
    loader.registerModule(NKPopUp::kModulePath, [](const std::string&) { return NKPopUp::moduleValue(); });

    // The remaining widgets handle scrolling, layout, physics and lists rather than buttons; they
    // need no load step in their rows.
    loader.registerModule(NKParallax::kModulePath, [](const std::string&) { return NKParallax::moduleValue(); });
    loader.registerModule(NKGridController::kModulePath,
                          [](const std::string&) { return NKGridController::moduleValue(); });
    loader.registerModule(NKStage::kModulePath, [](const std::string&) { return NKStage::moduleValue(); });
    loader.registerModule(NKMovingBackground::kModulePath,
                          [](const std::string&) { return NKMovingBackground::moduleValue(); });
    loader.registerModule(NKPhysicsGroup::kModulePath, [](const std::string&) { return NKPhysicsGroup::moduleValue(); });
    loader.registerModule(NKScrollList::kModulePath, [](const std::string&) { return NKScrollList::moduleValue(); });
    loader.registerModule(NKTableView::kModulePath, [](const std::string&) { return NKTableView::moduleValue(); });
}
