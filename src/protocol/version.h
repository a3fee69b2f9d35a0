// The engine's name and version: the one place that ABOUT and --version
// read them. The version is release number, branch label and revision,
// joined by "-".
#pragma once

#include <string_view>

namespace tavlik {

constexpr std::string_view ENGINE_NAME = "Tavlik";
constexpr std::string_view ENGINE_VERSION = "0.1-main-1";

}  // namespace tavlik
