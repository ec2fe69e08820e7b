# Unity builds: a target compiles its .cpp files in batches, each batch one translation unit, which
# parses the Qt, Firebird and GoogleTest headers once per batch instead of once per file. A file's
# batch follows from a hash of its name and the number of batches (about QDL_UNITY_BATCH_SIZE files
# each), so a new file changes one batch unless the number of batches grows.
#
# Names in a file's anonymous namespace, its static functions and its macros are shared with the
# other files of its batch: they must not clash within the library (docs/architecture.md). A file
# that cannot join says why in one comment beside
#   set_source_files_properties(x.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
option(QDL_UNITY_BUILD "Compile each target's files in unity batches" ON)
# Measured on qdl_addresses, test_addresses, qdl_framework_ui and test_framework_ui compiled cold
# (CPU seconds, user + system, on the shared machine): 651 in 24 batches of about 8 files, 421 in
# 13 of about 16 (450 when run beside 32), 326 in 7 of about 32 with one batch failing on a name
# clash. Sixteen keeps enough batches for two cores to share; not a cache entry, so that every
# build folder batches alike and a clash shows in each.
unset(QDL_UNITY_BATCH_SIZE CACHE)
set(QDL_UNITY_BATCH_SIZE 16)

function(qdl_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  set(joining)
  foreach(source IN LISTS sources)
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(source MATCHES "\\.cpp$" AND NOT skip)
      list(APPEND joining ${source})
    endif()
  endforeach()
  list(LENGTH joining count)
  if(count LESS 2)
    return()
  endif()
  math(EXPR batches "(${count} + ${QDL_UNITY_BATCH_SIZE} - 1) / ${QDL_UNITY_BATCH_SIZE}")
  foreach(source IN LISTS joining)
    get_filename_component(name ${source} NAME)
    string(SHA1 hash "${name}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR batch "0x${hash} % ${batches}")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${target}_${batch})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# Batches the target's files once its folder has added them all and marked those that stay out.
function(qdl_unity_build target)
  if(QDL_UNITY_BUILD)
    # EVAL: the target's name now, not that of `target` at the directory's end.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL qdl_unity_batches [[${target}]])")
  endif()
endfunction()
