# The operator's list key: launcher_list_key_resource(KEY_FILE OUT) sets OUT to the resource entry
# that embeds a 32-byte Ed25519 public key as LIST_KEY (nothing for an empty KEY_FILE).
function(launcher_list_key_resource key_file out)
  set(${out} "" PARENT_SCOPE)
  if(key_file STREQUAL "")
    return()
  endif()
  if(NOT EXISTS "${key_file}")
    message(FATAL_ERROR "The list key ${key_file} does not exist")
  endif()
  file(SIZE "${key_file}" size)
  if(NOT size EQUAL 32)
    message(FATAL_ERROR "The list key ${key_file} has ${size} bytes; publish --make-key writes the "
                        "32-byte public key that the launcher takes")
  endif()
  set(${out} "RCDATA:LIST_KEY:${key_file}" PARENT_SCOPE)
endfunction()
