/*
 * Recognises decoded sprite-sheet data by its structure and wraps it in a record with two lookup
 * functions, leaving other data as it came.
 */
#include "assets/SheetDescriptor.hpp"

namespace assets {

// Only the three tables are tested, not the frames or positions inside them. makeSheetDescriptor
// depends on frameIndex being a table.
bool isSheetDescriptor(const nk::Value& decoded) {
    return decoded["frameIndex"].isTable() && decoded["sheet"].isTable() &&
           decoded["sheet"]["frames"].isTable();
}

nk::Value makeSheetDescriptor(const nk::Value& decoded) {
    nk::Value sheet = decoded["sheet"];
    nk::Value frameIndex = decoded["frameIndex"];
    auto record = nk::newTable();
    record->set("sheet", sheet);
    record->set("frameIndex", frameIndex);
    record->set("getSheet", nk::makeFunction1([sheet](const nk::Values&) { return sheet; },
                                              "getSheet"));
    // The descriptor keeps its index only; holding `record` here would make a cycle.
    record->set("getFrameIndex",
                nk::makeFunction([index = frameIndex.asTable()](const nk::Values& args) -> nk::Values {
                    // In method style the record is argument 0 and the name argument 1, so the
                    // first argument is used only if it is a string.
                    const nk::Value& name = nk::arg(args, 0).isString() ? nk::arg(args, 0)
                                                                        : nk::arg(args, 1);
                    if (!name.isString()) return {};
                    nk::Value position = index->rawGet(name);
                    // An unknown name answers no results at all.
                    if (!position.isNumber()) return {};
                    return {position};
                }, "getFrameIndex"));
    return record;
}

nk::Value adaptDataModule(const std::string&, const nk::Value& decoded) {
    return isSheetDescriptor(decoded) ? makeSheetDescriptor(decoded) : decoded;
}

}  // namespace assets
