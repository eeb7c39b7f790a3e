# ticker-<version>-win64.zip for Windows users: ticker.exe and a read-me, and beside the zip its
# SHA-256 checksum in the format that sha256sum -c reads. One command makes both:
#   cmake --build --preset windows --target package_zip      (into build/windows/package)

# Notepad on Windows 7 reads a file without a byte-order mark as the local code page and shows
# bare line feeds as one long line: the read-me is shipped with CRLF, and its source keeps the mark.
configure_file(${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${PROJECT_BINARY_DIR}/package-files/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(TARGETS ticker RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/package-files/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ticker)
set(CPACK_PACKAGE_VENDOR "看价小窗开发组")
set(package_name ticker-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${package_name})
# Opened in Explorer, the zip shows ticker.exe at once; "Extract all" makes the folder itself.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

add_custom_target(package_zip
  COMMAND ${CMAKE_COMMAND} -D CPACK_COMMAND=${CMAKE_CPACK_COMMAND} -D CPACK_CONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake
          -D PACKAGE_NAME=${package_name} -D OUTPUT_DIR=${PROJECT_BINARY_DIR}/package
          -P ${PROJECT_SOURCE_DIR}/cmake/make_package_zip.cmake
  COMMENT "Packing ${package_name}.zip and its checksum"
  VERBATIM)
add_dependencies(package_zip ticker)
