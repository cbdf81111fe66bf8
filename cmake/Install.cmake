# The SDK: public headers under include/orva/, shared libraries under lib/, orva.pc for pkg-config, and
# orva-program.pc for the entry point of a Win16 program (liborva-program.a, whose main runs WinMain).

set(ORVA_PUBLIC_HEADER_DIRS platform/include outside/include core/include utility/include)
foreach(dir IN LISTS ORVA_PUBLIC_HEADER_DIRS)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir})
        install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orva
            FILES_MATCHING PATTERN "*.h"
            # The core's templates for its own library family (core/include/orvacore/) are not part of the SDK.
            PATTERN "orvacore" EXCLUDE)
    endif()
endforeach()

set(ORVA_PC_LIBS "")
foreach(lib IN ITEMS orva-taskman orva2 orvacore orva-programs orva-platform)
    if(TARGET ${lib})
        install(TARGETS ${lib} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
        if(lib STREQUAL "orva-programs" OR lib STREQUAL "orva-taskman")
            # Nothing refers to the built-in programs by name (they join the module catalogue when their
            # library loads), so a linker that drops unused libraries must be told to keep it.
            string(APPEND ORVA_PC_LIBS " -Wl,--push-state,--no-as-needed -l${lib} -Wl,--pop-state")
        else()
            string(APPEND ORVA_PC_LIBS " -l${lib}")
        endif()
    endif()
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/cmake/orva.pc.in ${PROJECT_BINARY_DIR}/orva.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orva.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

configure_file(${PROJECT_SOURCE_DIR}/cmake/orva-program.pc.in ${PROJECT_BINARY_DIR}/orva-program.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orva-program.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
