# CPack, after zipping: the zip made independent of the build's file times,
# then SHA256SUMS beside it, in sha256sum's format.
set(_sums "")
foreach(_file ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND ${CPACK_KOMOREBI_PYTHON} ${CPACK_KOMOREBI_SOURCE_DIR}/tools/normalize-zip.py
                          ${_file} ${CPACK_KOMOREBI_SOURCE_DATE_EPOCH}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(SHA256 ${_file} _hash)
  get_filename_component(_name ${_file} NAME)
  string(APPEND _sums "${_hash}  ${_name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${_sums}")
