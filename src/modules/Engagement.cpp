// Modules of the interaction rules and the prompts they open: the feedback
// prompt with its mail and feedback dialogues, the rating content and the
// store's rating pop-up (NKRating and NKStoreRedirector are start-up's rows);
// achievements with their display and reporter, the game network's configuration,
// push, vibration and sharing.
#include "NKConfig/NKGameNetworkConfig.hpp"
#include "NKConfig/NKInteractionConfig.hpp"
#include "NKConfig/NKMailConfig.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAchievementsDisplay.hpp"
#include "nkquarnlibrary/NKAchievementsManager.hpp"
#include "nkquarnlibrary/NKAchievementsReporter.hpp"
#include "nkquarnlibrary/NKCompatibleTransition.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedback.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedbackDefaultData.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedbackStylesheet.hpp"
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRating.hpp"
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRatingDefaultData.hpp"
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRatingStylesheet.hpp"
#include "nkquarnlibrary/NKFeedbackDialogue.hpp"
#include "nkquarnlibrary/NKGooglePlus.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteraction.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionCenter.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionCommonActions.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionGTMParser.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionUsageData.hpp"
#include "nkquarnlibrary/NKMail.hpp"
#include "nkquarnlibrary/NKMailDialogue.hpp"
#include "nkquarnlibrary/NKPush.hpp"
#include "nkquarnlibrary/NKRate.hpp"
#include "nkquarnlibrary/NKRateAction.hpp"
#include "nkquarnlibrary/NKRateDialogue.hpp"
#include "nkquarnlibrary/NKTwitter.hpp"
#include "nkquarnlibrary/NKVibrate.hpp"

using moduleloaders::loadThen;
using moduleloaders::table;
using moduleloaders::value;

namespace {

// NKInteraction's `new(id, config)`: a rule on its record of the usage data, not yet listening.
nk::Value interactionModule() {
    // Each call builds a fresh record with `new` as its one entry. Every call of `new` makes a
    // separate Interaction, so two rules created with the same id are distinct objects, each
    // handed what recordOf gives for that id.
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   // A config that is not a table is passed on as a null table
                                   // pointer, not reported as an error. For example, `new("a", 5)`
                                   // gives the constructor nullptr, while `new("a", {})` gives it
                                   // that empty table, so the constructor has to accept both.
                                   const nk::Value& config = nk::arg(a, 1);
                                   // The id is turned into text once, and the same string both
                                   // names the Interaction and looks up its usage record, so the
                                   // rule and its record cannot end up under different keys.
                                   std::string id = nk::arg(a, 0).toString();
                                   return nk::Value(std::make_shared<NKInteraction::Interaction>(
                                       id, config.isTable() ? config.asTable() : nullptr,
                                       NKInteractionUsageData::recordOf(id)));
                               }, "NKInteraction.new")}});
}

}  // namespace

// None of the init, load, build or moduleValue functions named below runs during registration: the
// wrappers keep the function pointers and call them when the loader they return is run. The
// signature decides the wrapper: value takes a function returning nk::Value, table one returning
// nk::TablePtr, and loadThen a load step plus a maker whose result it wraps in nk::Value.
void registerEngagementModules(nk::ModuleLoader& loader) {
    loader.registerModule(NKInteractionConfig::kModulePath, value(&NKInteractionConfig::build));
    loader.registerModule(NKMailConfig::kModulePath, value(&NKMailConfig::build));

    // The prefix carries its own trailing dot, and it is a std::string so that + can join it to
    // the literals. With "NKInteraction" added, the path becomes
    // nkquarnlibrary.NKInteraction.NKInteraction, the module inside the folder of the same name.
    const std::string interaction = "nkquarnlibrary.NKInteraction.";
    // init is run before moduleValue whenever this loader runs. The other rows of the group have
    // no separate load step, so whatever they must prepare has to happen inside their own
    // moduleValue.
    loader.registerModule(interaction + "NKInteractionManager",
                          loadThen(&NKInteractionManager::init, &NKInteractionManager::moduleValue));
    // The record comes from interactionModule above and not from a moduleValue of the class, so a
    // further function for this module has to be added to that record.
    loader.registerModule(interaction + "NKInteraction", value(&interactionModule));
    loader.registerModule(interaction + "NKInteractionCenter", value(&NKInteractionCenter::moduleValue));
    loader.registerModule(interaction + "NKInteractionUsageData", value(&NKInteractionUsageData::moduleValue));
    loader.registerModule(interaction + "NKInteractionCommonActions", value(&NKInteractionCommonActions::moduleValue));
    loader.registerModule(interaction + "NKInteractionGTMParser", value(&NKInteractionGTMParser::moduleValue));

    loader.registerModule(NKContentFeedback::kModulePath, value(&NKContentFeedback::moduleValue));
    // The default data and stylesheet builders return a table pointer, which value would not
    // accept; table wraps the pointer in an nk::Value after building the record.
    loader.registerModule(NKContentFeedbackDefaultData::kModulePath, table(&NKContentFeedbackDefaultData::build));
    loader.registerModule(NKContentFeedbackStylesheet::kModulePath, table(&NKContentFeedbackStylesheet::build));
    loader.registerModule(NKContentRating::kModulePath, value(&NKContentRating::moduleValue));
    loader.registerModule(NKContentRatingDefaultData::kModulePath, table(&NKContentRatingDefaultData::build));
    loader.registerModule(NKContentRatingStylesheet::kModulePath, table(&NKContentRatingStylesheet::build));

    // From here to NKRateAction the paths are written out as literals, so renaming one of these
    // classes does not change the name its module is requested by.
    loader.registerModule("nkquarnlibrary.NKMail", value(&NKMail::moduleValue));
    loader.registerModule("nkquarnlibrary.NKMailDialogue", value(&NKMailDialogue::moduleValue));
    loader.registerModule("nkquarnlibrary.NKFeedbackDialogue", value(&NKFeedbackDialogue::moduleValue));
    loader.registerModule("nkquarnlibrary.NKCompatibleTransition", value(&NKCompatibleTransition::moduleValue));
    loader.registerModule("nkquarnlibrary.NKRate", value(&NKRate::moduleValue));
    loader.registerModule("nkquarnlibrary.NKRateDialogue", value(&NKRateDialogue::moduleValue));
    loader.registerModule("nkquarnlibrary.NKRateAction", value(&NKRateAction::moduleValue));

    // Achievements, the game network, push, vibration and sharing.
    loader.registerModule("NKConfig.NKGameNetworkConfig", value(&NKGameNetworkConfig::build));
    loader.registerModule(NKAchievementsManager::kModulePath, value(&NKAchievementsManager::moduleValue));
    // The display's load has to finish before its moduleValue is taken, and loadThen fixes that
    // order. The same holds for the reporter, push and vibration rows, whose first step is called
    // init.
    loader.registerModule(NKAchievementsDisplay::kModulePath,
                          loadThen(&NKAchievementsDisplay::load, &NKAchievementsDisplay::moduleValue));
    loader.registerModule(NKAchievementsReporter::kModulePath,
                          loadThen(&NKAchievementsReporter::init, &NKAchievementsReporter::moduleValue));
    loader.registerModule(NKPush::kModulePath, loadThen(&NKPush::init, &NKPush::moduleValue));
    loader.registerModule(NKVibrate::kModulePath, loadThen(&NKVibrate::init, &NKVibrate::moduleValue));
    loader.registerModule(NKTwitter::kModulePath, value(&NKTwitter::moduleValue));
    loader.registerModule(NKGooglePlus::kModulePath, loadThen(&NKGooglePlus::load, &NKGooglePlus::moduleValue));
}
