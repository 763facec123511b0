#include "engine/native/WebPopup.hpp"

namespace nk {

WebPopup::WebPopup()
    : show_([this](const WebPopupRequest& r) { showing_ = r; }), cancel_([this] { showing_.reset(); }) {}

}  // namespace nk
