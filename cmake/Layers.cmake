# komorebi_check_layer(<layer> FILES <glob>... ALLOW <allowed>...)
#
# Refuses, as a step of the build before the layer's library is compiled, a
# quoted #include in the layer's files that names none of the allowed: a
# folder ending in "/" ("platform/") or one header of the layer itself
# ("settings.h"). So an include that reaches upwards (forms code including an
# app header) stops the build. The check runs again whenever one of the files
# changes; a file added to the layer is found by the glob at the next build.
# System headers (<...>) are not looked at.
function(komorebi_check_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "FILES;ALLOW")
  list(TRANSFORM _arg_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  file(GLOB _files CONFIGURE_DEPENDS ${_arg_FILES})
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${layer}.layer-checked)
  # Lists go to the script joined by "|": a ";" would split the argument.
  list(JOIN _files "|" _files_arg)
  list(JOIN _arg_ALLOW "|" _allow_arg)
  add_custom_command(
    OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} "-DFILES=${_files_arg}" "-DALLOW=${_allow_arg}"
            -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${_stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayer.cmake
    DEPENDS ${_files} ${PROJECT_SOURCE_DIR}/cmake/CheckLayer.cmake
    COMMENT "Checking the includes of ${layer}"
    VERBATIM)
  add_custom_target(${layer}_layer_check DEPENDS ${_stamp})
  add_dependencies(${layer} ${layer}_layer_check)
endfunction()
