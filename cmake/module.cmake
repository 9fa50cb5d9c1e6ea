# estoque_module(NAME DEPS dep...): a library of the folder's *.cpp files and, when the folder
# has *_test.cpp files and ESTOQUE_TESTS is on, a test program NAME_tests registered with CTest.
# Files named *_main.cpp belong to executables and are left out of the library.
function(estoque_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_sources "")
  set(test_sources "")
  foreach(f ${sources})
    if(f MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${f})
    elseif(NOT f MATCHES "_main\\.cpp$")
      list(APPEND lib_sources ${f})
    endif()
  endforeach()
  if(lib_sources)
    add_library(${name} STATIC ${lib_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  if(test_sources AND ESTOQUE_TESTS AND NOT ESTOQUE_FUZZ)  # the fuzzing tree builds no unit tests
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest_main Threads::Threads)
    add_test(NAME ${name} COMMAND ${name}_tests)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ESTOQUE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# estoque_command(NAME SOURCE DEPS dep...): a command of the installed program, built from
# SOURCE and installed in bin/ with its Portuguese manual page doc/man/NAME.1 (compressed, in
# share/man/man1). A command without its manual page stops the configuration.
function(estoque_command name source)
  cmake_parse_arguments(C "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${C_DEPS})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  estoque_man_page(${name})
endfunction()

# The manual page doc/man/NAME.1, compressed as Debian wants it (gzip -9n: no name, no time).
function(estoque_man_page name)
  set(page ${PROJECT_SOURCE_DIR}/doc/man/${name}.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "the command ${name} has no manual page: write doc/man/${name}.1")
  endif()
  set(packed ${PROJECT_BINARY_DIR}/man/${name}.1.gz)
  add_custom_command(OUTPUT ${packed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                     COMMAND gzip -9n -c ${page} > ${packed}
                     DEPENDS ${page} VERBATIM)
  add_custom_target(${name}_man ALL DEPENDS ${packed})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
