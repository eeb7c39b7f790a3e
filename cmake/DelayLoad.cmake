# Import libraries whose DLL is loaded at the first call of one of its functions rather than when
# the program starts. The ticker's window should appear as soon as it can; WinINet and the audio
# system (and everything they pull in) are not needed before the first refresh or the first clip.
#
#   add_delay_loaded_library(<target> <def file>)
#
# The def file names the DLL and every function of it that the program calls. The system's
# ordinary import library of that DLL is not linked at all: a call of a function missing from the
# def file fails the link (an undefined __imp_ symbol) instead of quietly loading the DLL at
# start-up again.
function(add_delay_loaded_library target def)
  get_filename_component(name ${def} NAME_WE)
  set(folder ${CMAKE_BINARY_DIR}/delay-load)
  set(archive lib${name}_delayed.a)
  # dlltool names the archive's symbols after the output path it is given: a bare file name keeps
  # the build folder's path out of them.
  file(MAKE_DIRECTORY ${folder})
  add_custom_command(
    OUTPUT ${folder}/${archive}
    COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --output-delaylib ${archive}
    WORKING_DIRECTORY ${folder}
    DEPENDS ${def}
    VERBATIM)
  add_custom_target(${target}_archive DEPENDS ${folder}/${archive})
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${folder}/${archive})
  add_dependencies(${target} ${target}_archive)
endfunction()
