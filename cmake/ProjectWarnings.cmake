# Every target of the project builds with the same strict warnings and a precompiled header
# of the Qt and standard headers that nearly every file includes.
function(qdl_configure_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDateTime>
    <memory> <string> <vector> <functional> <stdexcept>)
  qdl_unity_build(${target})
endfunction()

# A static library of every *.cpp in the calling folder, its includes written from the project root.
# Links are added by the folder itself, PRIVATE unless a public header needs them.
function(qdl_add_library target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  qdl_configure_target(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
