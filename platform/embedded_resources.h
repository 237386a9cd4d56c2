#pragma once
// The table of embedded resources that cmake/EmbedResources.cmake generates for each POSIX
// executable; it ends with an entry whose `begin` is null.

namespace platform {

struct EmbeddedResource {
  unsigned type;
  unsigned id;  // 0 for a resource named by `name`
  const char16_t* name;
  const unsigned char* begin;
  const unsigned char* end;
};

extern const EmbeddedResource kEmbeddedResources[];

}  // namespace platform
