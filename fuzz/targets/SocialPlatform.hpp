#pragma once
// The social-network interface as the social targets' runs see it: every
// log-in granted, every request and dialog answered with the input's text,
// each a frame later. It stands in for the plugin "NKNFacebook" of the
// current runtime.
#include <string>

namespace fuzz {

void answerSocialRequestsWith(const std::string& text);

}  // namespace fuzz
