# CPack, after zipping: the zip made independent of the build's file times,
# then SHA256SUMS beside it, in sha256sum's format.

# The entries' time: SOURCE_DATE_EPOCH if set, else the commit's, else a
# fixed day. CPack's zip carries each file's change time, which cannot be
# set, so the zip is rewritten (tools/normalize-zip.py).
set(_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(_epoch STREQUAL "" AND CPACK_KOMOREBI_GIT)
  execute_process(COMMAND ${CPACK_KOMOREBI_GIT} log -1 --format=%ct
                  WORKING_DIRECTORY ${CPACK_KOMOREBI_SOURCE_DIR}
                  OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT _epoch MATCHES "^[0-9]+$")
  set(_epoch 1767225600)  # 2026-01-01
endif()
set(_sums "")
foreach(_file ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND ${CPACK_KOMOREBI_PYTHON} ${CPACK_KOMOREBI_SOURCE_DIR}/tools/normalize-zip.py
                          ${_file} ${_epoch}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(SHA256 ${_file} _hash)
  get_filename_component(_name ${_file} NAME)
  string(APPEND _sums "${_hash}  ${_name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${_sums}")
