# Helpers shared by every folder.

# The installed layout: lorehost in bin; the libraries it loads (every
# filter, the stand-in engine, the object handler) and its default profile
# in a folder of their own under lib, where lorehost looks first.
set(LORE_INSTALL_FOLDER lorehost)
set(LORE_INSTALL_LIBDIR lib/${LORE_INSTALL_FOLDER})

# lore_own_runtime(<target>)
# Links the C++ runtime into lorehost and into each library it loads: the
# shared runtime costs a process about 1,700 symbol look-ups at start, ten
# times the work of starting a program without it. Nothing crosses between
# them but plain data and objects of one standard library version, which
# allocate through the same malloc. (Sanitizer runtimes want the shared one.)
function(lore_own_runtime target)
  if(NOT LORE_SANITIZE AND NOT LORE_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# lore_static_library(<target> [LIBS <dep>...])
# A subsystem's static library from every .cpp file of the calling folder
# (sub-folders excluded). Include paths are rooted at the repository.
function(lore_static_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A floor whose sources have not landed yet.
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${target} ${scope} ${ARG_LIBS})
  endif()
endfunction()

# lore_filter(<deliverable> SOURCES <file>... LIBS <lib>... EXPORTS <map>)
# A filter library lib/<deliverable>.so that exports only the names of its
# version script and binds its own calls inside itself (every filter exports
# the same entry names).
function(lore_filter name)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # The entry points live in the static floors; nothing inside the filter
  # calls them, so each exported name is pulled in explicitly.
  file(READ ${ARG_EXPORTS} map)
  string(REGEX MATCHALL "[A-Z][A-Z0-9_]*[ \t]*;" entries "${map}")
  set(pulls "")
  foreach(entry ${entries})
    string(REGEX REPLACE "[ \t]*;" "" entry "${entry}")
    list(APPEND pulls "-Wl,--undefined=${entry}")
  endforeach()
  target_link_options(${name} PRIVATE ${pulls}
    -Wl,--version-script=${ARG_EXPORTS} -Wl,-Bsymbolic)
  if(NOT LORE_FUZZ)
    # clang's sanitizer runtime lives in the executable only.
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORTS})
  lore_own_runtime(${name})
  install(TARGETS ${name} LIBRARY DESTINATION ${LORE_INSTALL_LIBDIR})
endfunction()

# lore_gtest(<target> SOURCES <file>... LIBS <lib>... [DEPENDS <target>...])
# A GoogleTest program registered with CTest. DEPENDS names shared libraries
# (filters, engines) that the tests load at run time, so they are built first.
find_package(GTest REQUIRED)
include(GoogleTest)
function(lore_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
  target_compile_definitions(${target} PRIVATE
    LORE_LIB_DIR="${CMAKE_LIBRARY_OUTPUT_DIRECTORY}"
    LORE_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    LORE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LORE_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus")
  if(ARG_DEPENDS)
    add_dependencies(${target} ${ARG_DEPENDS})
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
