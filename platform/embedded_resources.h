#pragma once
// The tables of embedded resources and strings that cmake/EmbedResources.cmake generates for each
// POSIX executable; each ends with an entry whose pointer is null.

namespace platform {

struct EmbeddedResource {
  unsigned type;
  unsigned id;  // 0 for a resource named by `name`
  const char16_t* name;
  const unsigned char* begin;
  const unsigned char* end;
};

extern const EmbeddedResource kEmbeddedResources[];

struct EmbeddedString {
  unsigned id;
  const char16_t* text;
};

extern const EmbeddedString kEmbeddedStrings[];

}  // namespace platform
