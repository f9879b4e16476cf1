#pragma once
// The application's title: the caption of its message boxes and the first line of the About
// message.

namespace halyard {

inline constexpr const char* kApplicationTitle = "Quillmark Halyard maker";

}  // namespace halyard
