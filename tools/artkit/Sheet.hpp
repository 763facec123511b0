#pragma once
// Sprite sheets: frames drawn at the "-ipadhd" master size, trimmed, packed
// (stb_rect_pack) around the frames whose place is fixed, then written as the
// three sheet images and their descriptor data files.
//
// Units: base points for sheet sizes and fixed places; master pixels (4 per
// point) for canvases, so a canvas may be any pixel size while every packed
// rectangle stays a multiple of 4 pixels.
#include <cairo.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace art {

inline constexpr int kMaster = 4;  // master pixels per base point

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Draws a frame on a context scaled to points; (w, h) is the canvas in points.
using Draw = std::function<void(cairo_t* cr, double w, double h)>;

struct FrameSpec {
    std::string name;
    int canvasW = 0, canvasH = 0;  // master pixels of the untrimmed image
    Draw draw;
    bool trimmed = true;  // false: the rectangle is the whole image, no source fields
    std::optional<Rect> at;         // fixed rectangle in the sheet, base points
    std::optional<Rect> sourceAt;   // fixed trim of a trimmed fixed frame: offset, base points
};

// A trimmed frame on a canvas of w x h points.
FrameSpec frame(std::string name, double w, double h, Draw draw);
// A trimmed frame on a canvas given in master pixels (shared canvases).
FrameSpec canvasFrame(std::string name, int masterW, int masterH, Draw draw);
// An untrimmed frame of w x h points.
FrameSpec untrimmed(std::string name, int w, int h, Draw draw);

struct SheetSpec {
    std::string name;                  // "General-sheet"
    std::filesystem::path folder;      // relative to the resource directory
    int width = 0, height = 0;         // base points
    int margin = 0;                    // free border on every side, base points
    std::vector<Rect> bins;            // free regions to pack into, in order; empty: all
    bool allResolutions = true;        // false: the base image and descriptor only
    std::vector<FrameSpec> frames;
};
inline SheetSpec sheet(std::string name, std::filesystem::path folder, int width, int height) {
    SheetSpec s;
    s.name = std::move(name);
    s.folder = std::move(folder);
    s.width = width;
    s.height = height;
    return s;
}

// A frame as placed, in master pixels.
struct PlacedFrame {
    std::string name;
    Rect rect;
    bool trimmed = true;
    Rect source;  // x, y: offset of the rectangle in the untrimmed image; w, h: its size
};

// Round half up of value / divisor, for the source fields.
inline int divideRoundingUp(int value, int divisor) { return (value + divisor / 2) / divisor; }

// The descriptor text at one resolution (divisor 1, 2 or 4 of the master).
std::string descriptorJson(const std::vector<PlacedFrame>& frames, int masterW, int masterH,
                           int divisor);

// Draws, packs and writes the sheet's images and descriptors under `resourceDir`.
void buildSheet(const SheetSpec& sheet, const std::filesystem::path& resourceDir);

}  // namespace art
