# Every target of the project builds with the same strict warnings, in unity batches.
# No precompiled header: measured against batches of eight files, building one per target cost more
# than it saved. One shared by all targets of the same flags (the standard library, Qt Core, Gui
# and Widgets: 220 MB with debug information under GCC 12) saved some 3 s of compiling per batch
# of framework/ui or of a test program, and its loading cost as much system time again. Measured
# again on a batch of test_addresses at the tests' -O0 -g1 (CPU seconds, user + system): 37.8
# without; 37.9 with Qt's umbrella headers, GoogleTest and the standard library (338 MB); 19.0
# against 20.0 with only the 29 headers most included (201 MB, 17.5 s to build once per set of
# flags, which differ from program to program). Debug information is not what makes it large:
# without it the header is 198 MB, and GCC refuses it for units built with -g1.
function(qdl_configure_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
  qdl_unity_build(${target})
endfunction()

# The tests' own code (cases, fixtures, stand-ins) is built without optimisation and with line
# tables only: it compiles in a third of the time, and what the tests exercise, the libraries, keeps
# the build type's flags. A Debug build (scripts/test --sanitize) keeps its full debug information.
function(qdl_configure_test_target target)
  qdl_configure_target(${target})
  target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-O0;-g1>")
endfunction()

# A static library of every *.cpp in the calling folder, its includes written from the project root.
# Links are added by the folder itself, PRIVATE unless a public header needs them.
function(qdl_add_library target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  qdl_configure_target(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
