# Included by ctest once the tests of kestrix_core_tests are discovered: the
# heavy randomised comparisons with reference implementations get the label
# slow beside core, so that "ctest -LE slow" is a quick check while CI still
# runs them (it runs every label).
foreach(test IN LISTS kestrix_core_tests_TESTS)
  if(test MATCHES "^TimetableSearch\\.(MatchesTheStepByStepSearch|StopsInsideRepeatedSubtrees|RepeatsSubtreesAcrossABlockBoundary)"
     OR test MATCHES "^TimetableGeneration\\.FindsWhatBruteForceFinds"
     OR test MATCHES "^TimetableScore\\.BreaksAndRunsMatchACellByCellWalk")
    set_tests_properties("${test}" PROPERTIES LABELS "core;slow")
  endif()
endforeach()
