// The program's name and version, as `tovaro --version` and
// `tovaro-data --version` tell them.
#pragma once

inline constexpr const char kProgramName[] = "Tovaro Player";
inline constexpr const char kProgramVersion[] = "0.1";
