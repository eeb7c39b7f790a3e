# The exe's manifest and version information (app/resources.rc). Only the program's own exes get
# them: a test exe with the program's manifest would take on its DPI awareness on Windows.

configure_file(${PROJECT_SOURCE_DIR}/app/program_version.h.in ${PROJECT_BINARY_DIR}/app/program_version.h @ONLY)

function(add_program_resources target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/resources.rc)
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/app)
  # The script names the manifest from the source tree's root.
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/app/resources.rc TARGET_DIRECTORY ${target} APPEND PROPERTY
               INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR})
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/app/resources.rc TARGET_DIRECTORY ${target} APPEND PROPERTY
               OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/app/ticker.manifest ${PROJECT_BINARY_DIR}/app/program_version.h)
endfunction()
