#include "targets/FuzzTargets.hpp"

namespace fuzz {

const std::vector<Target>& targets() {
    static const std::vector<Target> all{{"json", json},
                                         {"sheet_descriptor", sheetDescriptor},
                                         {"bitmap_font", bitmapFont},
                                         {"bitmap_text", bitmapText},
                                         {"input_script", inputScript},
                                         {"device_profile", deviceProfile},
                                         {"level_document", levelDocument}};
    return all;
}

}  // namespace fuzz
