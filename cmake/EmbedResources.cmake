# launcher_add_resources(target RESOURCES <entry> ...)
#
# Builds the files into the target as resources that platform/resources.h finds by type and integer id
# or name, and platform/string_table.h by string id. Entries:
#   RCDATA:<id or name>:<file>   raw bytes
#   STRINGS:<file>               the string table: one "ID<TAB>TEXT" line per text, UTF-8, "\n" for a
#                                line break (the only escape), lines starting with "#" are comments
#   ICON:<id>:<file.ico>, MANIFEST:<id>:<file>   Windows only; other systems have no use for them
# Windows: real PE resources compiled by windres. Elsewhere: the same bytes linked in with the
# assembler's .incbin and listed in tables that the POSIX backends walk. Every executable that links
# the platform library calls this, with no RESOURCES when it has none, so that the tables exist.
set(LAUNCHER_RESOURCE_TYPES RCDATA=10)
set(LAUNCHER_WINDOWS_RESOURCE_TYPES "RCDATA=RCDATA;ICON=ICON;MANIFEST=24")

# Writes `content` to `path` only when it differs, so that an unchanged file triggers no rebuild.
function(_launcher_write_if_changed path content)
  file(WRITE "${path}.new" "${content}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()

# Reads a string table file into `rc_out` (STRINGTABLE lines) and `cpp_out` (table rows). The file
# is walked with string operations, not CMake lists, so that ";" and "[" in texts stay intact.
function(_launcher_read_strings file rc_out cpp_out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" content)
  set(rc "")
  set(cpp "")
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
    string(REPLACE "\"" "\\\"" cpp_text "${text}")
    string(APPEND rc "  ${id}, \"${rc_text}\"\n")
    string(APPEND cpp "    {${id}, u\"${cpp_text}\"},\n")
  endwhile()
  set(${rc_out} "${rc}" PARENT_SCOPE)
  set(${cpp_out} "${cpp}" PARENT_SCOPE)
endfunction()

function(launcher_add_resources target)
  cmake_parse_arguments(ARG "" "" "RESOURCES" ${ARGN})
  set(rc_lines "")
  set(asm_lines "")
  set(table_lines "")
  set(rc_strings "")
  set(cpp_strings "")
  set(files "")
  set(index 0)
  foreach(entry IN LISTS ARG_RESOURCES)
    if(entry MATCHES "^STRINGS:(.+)$")
      list(APPEND files "${CMAKE_MATCH_1}")
      _launcher_read_strings("${CMAKE_MATCH_1}" rc_strings cpp_strings)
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
    string(REGEX MATCH "${type}=([0-9]+)" type_found "${LAUNCHER_RESOURCE_TYPES}")
    if(NOT type_found)
      continue()  # a Windows-only resource
    endif()
    set(type_id "${CMAKE_MATCH_1}")
    if(key MATCHES "^[0-9]+$")
      set(id "${key}")
      set(name "")
    else()
      set(id 0)
      set(name "${key}")
    endif()
    string(APPEND asm_lines
           "asm(\".section .rodata\\n.balign 16\\nlauncher_res_${index}:\\n.incbin \\\"${file}\\\"\\n"
           "launcher_res_${index}_end:\\n.byte 0\\n.previous\\n\");\n"
           "extern \"C\" const unsigned char launcher_res_${index}[];\n"
           "extern \"C\" const unsigned char launcher_res_${index}_end[];\n")
    string(APPEND table_lines
           "    {${type_id}, ${id}, u\"${name}\", launcher_res_${index}, launcher_res_${index}_end},\n")
    math(EXPR index "${index} + 1")
  endforeach()

  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
  if(WIN32)
    if(NOT ARG_RESOURCES)
      return()  # windres refuses an empty script, and Windows needs no table
    endif()
    set(generated "${out_dir}/resources.rc")
    if(NOT rc_strings STREQUAL "")
      # NOTE: windres decodes plain strings as UTF-8 only with this pragma; L"" strings it would
      # widen byte by byte.
      set(rc_lines "#pragma code_page(65001)\n${rc_lines}STRINGTABLE\nBEGIN\n${rc_strings}END\n")
    endif()
    _launcher_write_if_changed("${generated}" "${rc_lines}")
  else()
    set(generated "${out_dir}/resources.cpp")
    _launcher_write_if_changed("${generated}"
"// Generated by EmbedResources.cmake: the resources of ${target}.
#include \"platform/embedded_resources.h\"

${asm_lines}
namespace platform {
const EmbeddedResource kEmbeddedResources[] = {
${table_lines}    {0, 0, u\"\", nullptr, nullptr},
};
const EmbeddedString kEmbeddedStrings[] = {
${cpp_strings}    {0, nullptr},
};
}  // namespace platform
")
  endif()
  set_source_files_properties("${generated}" PROPERTIES OBJECT_DEPENDS "${files}")
  target_sources(${target} PRIVATE "${generated}")
endfunction()
