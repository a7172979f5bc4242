#pragma once
// The two shapes of a driver answer: {"ok":true,...} and {"ok":false,"error":...}.

#include <string>

#include <nlohmann/json.hpp>

inline nlohmann::json Ok() { return {{"ok", true}}; }
inline nlohmann::json Error(const std::string& message) { return {{"ok", false}, {"error", message}}; }
