# launcher_add_resources(target RESOURCES <entry> ...)
#
# Builds the files into the target as resources that platform/resources.h finds by type and integer id
# or name, and platform/string_table.h by string id. Entries:
#   RCDATA:<id or name>:<file>   raw bytes
#   STRINGS:<file>               the string table: one "ID<TAB>TEXT" line per text, UTF-8, "\n" for a
#                                line break (the only escape), lines starting with "#" are comments
#   ICON:<id>:<file.ico>, MANIFEST:<id>:<file>   Windows only; other systems have no use for them
# Windows: real PE resources compiled by windres. Elsewhere: the build's embed-resources tool writes
# them into the linked program as its resource section (platform/posix_resource_section.h), the
# string table as the same blocks a PE file holds; the tool reads the strings file by the rules of
# _launcher_read_strings below. A program without resources needs no call.
set(LAUNCHER_POSIX_RESOURCE_TYPES RCDATA)
set(LAUNCHER_WINDOWS_RESOURCE_TYPES "RCDATA=RCDATA;ICON=ICON;MANIFEST=24")

# Writes `content` to `path` only when it differs, so that an unchanged file triggers no rebuild.
function(_launcher_write_if_changed path content)
  file(WRITE "${path}.new" "${content}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()

# Reads a string table file into `rc_out` (STRINGTABLE lines). The file is walked with string
# operations, not CMake lists, so that ";" and "[" in texts stay intact. The same rules are
# tools/pakwright/string_table.cpp's, which reads the file for other systems and for pakwright.
function(_launcher_read_strings file rc_out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" content)
  set(rc "")
  while(NOT content STREQUAL "")
    string(FIND "${content}" "\n" end)
    if(end EQUAL -1)
      set(line "${content}")
      set(content "")
    else()
      string(SUBSTRING "${content}" 0 ${end} line)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${content}" ${next} -1 content)
    endif()
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([0-9]+)\t(.*)$")
      message(FATAL_ERROR "${file}: '${line}' is not ID<TAB>TEXT")
    endif()
    set(id "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    if(id GREATER 65535 OR text STREQUAL "")
      message(FATAL_ERROR "${file}: text ${id} needs an id below 65536 and a non-empty text")
    endif()
    string(REGEX REPLACE "\\\\n" "" without_breaks "${text}")
    if(without_breaks MATCHES "\\\\")
      message(FATAL_ERROR "${file}: text ${id} has a backslash that is not \\n")
    endif()
    string(REPLACE "\"" "\"\"" rc_text "${text}")
    string(APPEND rc "  ${id}, \"${rc_text}\"\n")
  endwhile()
  set(${rc_out} "${rc}" PARENT_SCOPE)
endfunction()

function(launcher_add_resources target)
  cmake_parse_arguments(ARG "" "" "RESOURCES" ${ARGN})
  set(rc_lines "")
  set(rc_strings "")
  set(posix_entries "")
  set(files "")
  foreach(entry IN LISTS ARG_RESOURCES)
    if(entry MATCHES "^STRINGS:(.+)$")
      list(APPEND files "${CMAKE_MATCH_1}")
      list(APPEND posix_entries "${entry}")
      if(WIN32)
        _launcher_read_strings("${CMAKE_MATCH_1}" rc_strings)
      endif()
      continue()
    endif()
    string(REGEX MATCH "^([A-Z_]+):([^:]+):(.+)$" matched "${entry}")
    if(NOT matched)
      message(FATAL_ERROR "resource entry '${entry}' is not TYPE:ID:FILE")
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(key "${CMAKE_MATCH_2}")
    set(file "${CMAKE_MATCH_3}")
    list(APPEND files "${file}")
    string(REGEX MATCH "(^|;)${type}=([0-9A-Z]+)" rc_found "${LAUNCHER_WINDOWS_RESOURCE_TYPES}")
    if(NOT rc_found)
      message(FATAL_ERROR "unknown resource type ${type}")
    endif()
    string(APPEND rc_lines "${key} ${CMAKE_MATCH_2} \"${file}\"\n")
    if(type IN_LIST LAUNCHER_POSIX_RESOURCE_TYPES)
      list(APPEND posix_entries "${entry}")
    endif()
  endforeach()
  if(NOT ARG_RESOURCES)
    message(FATAL_ERROR "launcher_add_resources(${target}) without RESOURCES: a program without "
                        "resources needs no call")
  endif()

  if(WIN32)
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources/resources.rc")
    if(NOT rc_strings STREQUAL "")
      # NOTE: windres decodes plain strings as UTF-8 only with this pragma; L"" strings it would
      # widen byte by byte.
      set(rc_lines "#pragma code_page(65001)\n${rc_lines}STRINGTABLE\nBEGIN\n${rc_strings}END\n")
    endif()
    _launcher_write_if_changed("${generated}" "${rc_lines}")
    set_source_files_properties("${generated}" PROPERTIES OBJECT_DEPENDS "${files}")
    target_sources(${target} PRIVATE "${generated}")
  else()
    # Each link writes a fresh program, and a changed resource file links it again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
    add_dependencies(${target} embed-resources)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND embed-resources "$<TARGET_FILE:${target}>" ${posix_entries}
                       VERBATIM)
  endif()
endfunction()
