# Runs inside CTest, after a test program's cases are discovered: gives each case the feature
# labels whose name prefixes it starts with, besides its program's label, and its part in the
# program's fixtures. Set up per program by qdl_add_test (tests/CMakeLists.txt), which defines
# qdl_test_program, qdl_test_label, qdl_feature_rules ("label=Prefix" entries) and
# qdl_fixture_rules ("fixture=SETUP=Prefix" and "fixture=REQUIRED=Prefix" entries).
foreach(test IN LISTS ${qdl_test_program}_TESTS)
  set(labels)
  foreach(rule IN LISTS qdl_feature_rules)
    string(REPLACE "=" ";" rule "${rule}")
    list(GET rule 0 label)
    list(GET rule 1 prefix)
    string(FIND "${test}" "${prefix}" at)
    if(at EQUAL 0)
      list(APPEND labels ${label})
    endif()
  endforeach()
  if(labels)
    list(REMOVE_DUPLICATES labels)
    set_tests_properties("${test}" PROPERTIES LABELS "${qdl_test_label};${labels}")
  endif()
endforeach()

foreach(test IN LISTS ${qdl_test_program}_TESTS)
  foreach(rule IN LISTS qdl_fixture_rules)
    string(REPLACE "=" ";" rule "${rule}")
    list(GET rule 0 fixture)
    list(GET rule 1 role)
    list(GET rule 2 prefix)
    string(FIND "${test}" "${prefix}" at)
    if(at EQUAL 0)
      set_tests_properties("${test}" PROPERTIES FIXTURES_${role} "${fixture}")
    endif()
  endforeach()
endforeach()
