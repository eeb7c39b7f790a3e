# The program's folders are layers, and each is a library target that links only the layers below it:
#
#   app/                  the exes ticker and ticker_fast_refresh          (links every layer)
#   ticker/  ticker_lib   sound/  sound_lib   info/  info_lib              (each links what it names)
#   quote/   quote_lib                                                     (links platform_lib)
#   platform/  platform_lib                                                (links nothing of the program)
#
# A layer's headers are reached only through an include root of its own in the build tree,
# <build>/include/<folder>, which holds nothing but a link named <folder> to the folder. A target
# gets that root only by linking the layer, so an include that runs upward or across, such as
# "ticker/ticker_view.h" in sound/, finds no such file and the build fails there.
#
# The portable files of a layer are its sources without _win32 in their names: the native build
# compiles only them, without the Windows headers, and warnings there fail the build.

# Makes <build>/include/<folder>/<folder> a link to the source folder; the root's path goes into
# <out_var>.
function(add_include_root folder out_var)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# add_layer(<folder> [BELOW <folder>...] [PORTABLE <source>...] [WIN32 <source>...]
#           [RESOURCES <resource script>...])
# Makes the target <folder>_lib from the sources of this build: PORTABLE in both, WIN32 and RESOURCES
# in the Windows build only. BELOW names the layers it includes. The compiled resources go into
# every exe that links the layer, although nothing refers to them by name.
function(add_layer folder)
  cmake_parse_arguments(arg "" "" "BELOW;PORTABLE;WIN32;RESOURCES" ${ARGN})
  set(target ${folder}_lib)
  add_include_root(${folder} root)
  set(sources ${arg_PORTABLE})
  if(WIN32)
    list(APPEND sources ${arg_WIN32})
  endif()
  list(TRANSFORM arg_BELOW APPEND _lib OUTPUT_VARIABLE below)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${below})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    set_source_files_properties(${arg_PORTABLE} PROPERTIES COMPILE_OPTIONS -Werror)
  else()
    # Headers alone, such as the portable part of platform/.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${below})
  endif()
  if(WIN32 AND arg_RESOURCES)
    add_library(${folder}_resources OBJECT ${arg_RESOURCES})
    # A resource script names its files (icons, clips) and headers from the source tree's root.
    target_include_directories(${folder}_resources PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${folder}_resources>)
    # The objects reach an exe that links the layer only through its link line: without this order,
    # building that exe alone from a fresh tree found no rule for them.
    add_dependencies(${target} ${folder}_resources)
  endif()
endfunction()
