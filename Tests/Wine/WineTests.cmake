# The Windows test programs run under Wine in shards: each shard is one wine64 process that runs
# its share of a program's tests (googletest's sharding) in a Wine prefix of its own, copied from a
# template that the first test makes, on a virtual display of its own. Tests that cannot run under
# Wine are listed, with their reasons, in Wine/exclusions.txt.
include(ProcessorCount)
ProcessorCount(ZARVO_WINE_SHARDS)
if(ZARVO_WINE_SHARDS LESS 2)
    set(ZARVO_WINE_SHARDS 2)
endif()
set(ZARVO_WINE_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-wine-tests.sh)
set(ZARVO_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wine-template)

add_test(NAME zarvo_wine_prefix COMMAND sh ${ZARVO_WINE_RUNNER} prefix ${ZARVO_WINE_TEMPLATE})
set_tests_properties(zarvo_wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 120)

function(zarvo_add_wine_tests target shards)
    math(EXPR lastShard "${shards} - 1")
    foreach(shard RANGE ${lastShard})
        add_test(NAME ${target}_wine_${shard}
            COMMAND sh ${ZARVO_WINE_RUNNER} shard ${ZARVO_WINE_TEMPLATE} $<TARGET_FILE:${target}>
                    ${CMAKE_CURRENT_LIST_DIR}/exclusions.txt ${shard} ${shards})
        set_tests_properties(${target}_wine_${shard} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 600)
    endforeach()
endfunction()

zarvo_add_wine_tests(zarvo_tests ${ZARVO_WINE_SHARDS})
zarvo_add_wine_tests(zarvo_usb_tests 1)
zarvo_add_wine_tests(zarvo_usb_system_tests 1)
