# Warnings for our own targets; third-party headers come in as SYSTEM includes.
function(zarvo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
        -Wno-deprecated-declarations)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-dangling-pointer)
    endif()
endfunction()
