# Run by cmake --install after data/'s files are in place (data/CMakeLists.txt
# sets vorix_datadir): updates the MIME and desktop databases of the prefix
# where their tools are there, and says what to run where they are not.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "Staged under DESTDIR: the MIME and desktop databases are left to the system "
                 "that installs the files")
else()
  cmake_path(ABSOLUTE_PATH vorix_datadir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
             OUTPUT_VARIABLE datadir)
  foreach(step IN ITEMS "update-mime-database;mime;shared-mime-info"
                        "update-desktop-database;applications;desktop-file-utils")
    list(GET step 0 tool)
    list(GET step 1 folder)
    list(GET step 2 package)
    unset(tool_path)
    find_program(tool_path "${tool}" NO_CACHE)
    if(NOT tool_path)
      message(WARNING "${tool} is not installed (Debian's ${package}): file managers "
                      "will not open .bob files with Vorix until \"${tool} ${datadir}/${folder}\" runs")
      continue()
    endif()
    message(STATUS "Updating: ${datadir}/${folder}")
    execute_process(COMMAND "${tool_path}" "${datadir}/${folder}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(WARNING "\"${tool} ${datadir}/${folder}\" failed (${result}): file managers may not "
                      "open .bob files with Vorix")
    endif()
  endforeach()
endif()
