#pragma once
// The compact skeleton description: one statement a line, "#" starts a comment.
//
//   file <path of the document in the resource directory>
//   skeleton <width> <height>
//   bone <name> [parent=<bone>] [x= y= rotation= scaleX= scaleY= length=]
//   slot <name> bone=<bone> [attachment=<name>] [color=RRGGBBAA] [additive]
//   region <slot> <attachment> width=<w> height=<h> [x= y= rotation= scaleX= scaleY=]
//   event <name> [string=<text>]
//   animation <name>            (the timelines below belong to it)
//   rotate <bone> <time>=<angle>[/<curve>] ...
//   translate <bone> <time>=<x>,<y>[/<curve>] ...
//   scale <bone> <time>=<x>,<y>[/<curve>] ...
//   color <slot> <time>=<RRGGBBAA>[/<curve>] ...
//   attachment <slot> <time>=<name, or - for none> ...
//   fire <time> <event> [<string>]
//
// A curve is "stepped" or four numbers "cx1,cy1,cx2,cy2" of a bezier.
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace skeletongen {

struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The skeleton document of a description; a bad statement throws with its line number.
nlohmann::ordered_json documentFrom(const std::string& description);

}  // namespace skeletongen
