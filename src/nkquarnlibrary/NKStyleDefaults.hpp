#pragma once
// The default records of the style builder, built once per runtime when
// NKStyle loads and shared by every call (internal to the builder's files).
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKStyle::detail {

struct Defaults {
    NKScreenDimensions::Screen screen;
    nk::TablePtr text, updatableText, button, stateButton;
    nk::TablePtr tiledImage, tiledSprite;
    nk::TablePtr gradient, background, border, borderPiece, box, boxStyle, header, headerStyle, holder, holderStyle;
};

struct State {
    bool loaded = false;
    Defaults defaults;
    bool defaultBound = false;
    nk::Value defaultSheet;
};

State& state();
// The defaults, loading the module first when needed.
const Defaults& defaults();
// "ERROR : NKStyle : <name> - <text>" as the exception.
[[noreturn]] void fail(const std::string& name, const std::string& text);
// A params field read as a number, or the fallback.
double number(const nk::TablePtr& t, const char* key, double fallback = 0);

}  // namespace NKStyle::detail
