# Shared build helpers of the project.

function(orva_set_common_flags)
    add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 reports overlaps inside std::string's own copies at -O3 that cannot happen (its bug 105329).
        add_compile_options(-Wno-restrict)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Exported C functions return 16-bit handle types, which are small C++ classes by design.
        add_compile_options(-Wno-return-type-c-linkage)
    endif()
    if(ORVA_SANITIZE)
        add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
    endif()
endfunction()

# Adds each listed folder that has a CMakeLists.txt, so that folders join the build as they get content.
function(orva_add_subdirectories)
    foreach(dir IN LISTS ARGN)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# orva_add_test(NAME SOURCES file... [LIBS lib...])
# One GoogleTest binary per folder; its cases are listed to CTest when the tests run.
function(orva_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "ORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# orva_add_bench(NAME SOURCES file... [LIBS lib...])
function(orva_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# orva_add_fuzzer(NAME SOURCES file... [LIBS lib...])
function(orva_add_fuzzer name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# The built-in programs register themselves in the module catalogue when their library loads, and nothing
# calls into the library by name, so a linker that drops unused libraries would drop it: keep it.
set(CMAKE_LINK_LIBRARY_USING_ORVA_KEEP "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_ORVA_KEEP_SUPPORTED TRUE)

# orva_link_programs(TARGET): the target's process has the built-in programs of the desktop.
function(orva_link_programs target)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:ORVA_KEEP,orva-programs>")
endfunction()

# orva_link_taskman(TARGET): the target's process has the task manager too (a client of the utility
# library, in a library of its own).
function(orva_link_taskman target)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:ORVA_KEEP,orva-taskman>")
endfunction()
