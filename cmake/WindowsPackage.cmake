# ticker-<version>-win64.zip for Windows users: ticker.exe and a read-me, and beside the zip its
# SHA-256 checksum in the format that sha256sum -c reads. One command makes both:
#   cmake --build --preset windows --target package_zip      (into build/windows/package)
# The zip is packed by a script of the project's own rather than by CPack, whose zip carries the
# times, owner and mode of the files as they lie on the packing machine: built from the same commit,
# the zip is the same byte for byte wherever and whenever it is made.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Notepad on Windows 7 reads a file without a byte-order mark as the local code page and shows
# bare line feeds as one long line: the read-me is shipped with CRLF, and its source keeps the mark.
configure_file(${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${PROJECT_BINARY_DIR}/package-files/README.txt
               @ONLY NEWLINE_STYLE CRLF)

set(package_name ticker-${PROJECT_VERSION}-win64)
# Opened in Explorer, the zip shows ticker.exe at once; "Extract all" makes the folder itself.
add_custom_target(package_zip
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/make_package_zip.py ${PROJECT_BINARY_DIR}/package
          ${package_name} ticker.exe=$<TARGET_FILE:ticker> README.txt=${PROJECT_BINARY_DIR}/package-files/README.txt
  COMMENT "Packing ${package_name}.zip and its checksum"
  VERBATIM)
add_dependencies(package_zip ticker)
