# The Windows test programs run under Wine in shards: each shard is one wine64 process that runs
# its share of a program's tests (googletest's sharding) in a Wine prefix of its own, copied from a
# template that the first test makes, on a virtual display of its own. Tests that cannot run under
# Wine are listed, with their reasons, in Wine/exclusions.txt; the few that would make one shard
# far longer than the others run alone, first (Wine/separate.txt).
include(ProcessorCount)
ProcessorCount(ZARVO_WINE_SHARDS)
if(ZARVO_WINE_SHARDS LESS 2)
    set(ZARVO_WINE_SHARDS 2)
endif()
set(ZARVO_WINE_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-wine-tests.sh)
set(ZARVO_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wine-template)

add_test(NAME zarvo_wine_prefix COMMAND sh ${ZARVO_WINE_RUNNER} prefix ${ZARVO_WINE_TEMPLATE})
set_tests_properties(zarvo_wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 120)

# Adds the shards of the target's tests; the tests of the list file `separate` (or "-") run alone.
function(zarvo_add_wine_tests target shards separate)
    math(EXPR lastShard "${shards} - 1")
    foreach(shard RANGE ${lastShard})
        add_test(NAME ${target}_wine_${shard}
            COMMAND sh ${ZARVO_WINE_RUNNER} shard ${ZARVO_WINE_TEMPLATE} $<TARGET_FILE:${target}>
                    ${CMAKE_CURRENT_LIST_DIR}/exclusions.txt ${separate} ${shard} ${shards})
        set_tests_properties(${target}_wine_${shard} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 600)
    endforeach()

    if(NOT separate STREQUAL "-")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${separate})
        file(STRINGS ${separate} lines)
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "#.*" "" test "${line}")
            string(STRIP "${test}" test)
            if(test STREQUAL "")
                continue()
            endif()
            add_test(NAME ${target}_wine_${test}
                COMMAND sh ${ZARVO_WINE_RUNNER} single ${ZARVO_WINE_TEMPLATE} $<TARGET_FILE:${target}> ${test})
            # Until CTest has measured the runs, the cost starts these before the shards.
            set_tests_properties(${target}_wine_${test} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 600 COST 1000)
        endforeach()
    endif()
endfunction()

zarvo_add_wine_tests(zarvo_tests ${ZARVO_WINE_SHARDS} ${CMAKE_CURRENT_LIST_DIR}/separate.txt)
zarvo_add_wine_tests(zarvo_usb_tests 1 -)
zarvo_add_wine_tests(zarvo_usb_system_tests 1 -)
