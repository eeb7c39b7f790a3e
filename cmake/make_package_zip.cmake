# Runs CPack into OUTPUT_DIR and writes PACKAGE_NAME.zip.sha256 beside the zip.
#   cmake -D CPACK_COMMAND=... -D CPACK_CONFIG=.../CPackConfig.cmake -D PACKAGE_NAME=ticker-1.0.0-win64
#         -D OUTPUT_DIR=... -P make_package_zip.cmake
# TICKER_PACKAGE_DIR in the environment, if set, takes the place of OUTPUT_DIR, so that the one
# command can be pointed elsewhere (its test packs into a folder of its own).
if(DEFINED ENV{TICKER_PACKAGE_DIR})
  set(OUTPUT_DIR $ENV{TICKER_PACKAGE_DIR})
endif()
foreach(required CPACK_COMMAND CPACK_CONFIG PACKAGE_NAME OUTPUT_DIR)
  if(NOT ${required})
    message(FATAL_ERROR "make_package_zip: ${required} is not set")
  endif()
endforeach()

set(zip ${OUTPUT_DIR}/${PACKAGE_NAME}.zip)
# A checksum left from an earlier run must never sit beside a zip it does not describe.
file(REMOVE ${zip} ${zip}.sha256)
execute_process(COMMAND ${CPACK_COMMAND} --config ${CPACK_CONFIG} -B ${OUTPUT_DIR}
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${OUTPUT_DIR}/_CPack_Packages)
if(failed OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack did not make ${zip}:\n${output}")
endif()

file(SHA256 ${zip} hash)
file(WRITE ${zip}.sha256 "${hash}  ${PACKAGE_NAME}.zip\n")
message(STATUS "${zip}\n   ${zip}.sha256")
