# Fails when a text of the program has no finished German translation, or when the translation
# file still holds texts the program no longer has. Run by CTest:
#   cmake -DLUPDATE=... -DSOURCE_DIR=... -DWORK_DIR=... -P CheckTranslations.cmake
# The same lupdate call, with -DUPDATE=ON, refreshes translations/tessivo_de.ts itself.
include(${CMAKE_CURRENT_LIST_DIR}/TranslatedSources.cmake)
tessivo_translated_sources(${SOURCE_DIR} sources)
set(ts ${SOURCE_DIR}/translations/tessivo_de.ts)
if(NOT UPDATE)
  file(MAKE_DIRECTORY ${WORK_DIR})
  configure_file(${ts} ${WORK_DIR}/tessivo_de.ts COPYONLY)
  set(ts ${WORK_DIR}/tessivo_de.ts)
endif()
string(REPLACE ";" "\n" list "${sources}")
file(WRITE ${WORK_DIR}/sources.lst "${list}\n")
execute_process(
  COMMAND ${LUPDATE} -silent -locations none -no-ui-lines -I ${SOURCE_DIR} @${WORK_DIR}/sources.lst -ts ${ts}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status})")
endif()
if(UPDATE)
  return()
endif()
file(READ ${ts} content)
# Entities end in ";", which would split the matches as a CMake list.
string(REPLACE ";" "&semi" content "${content}")
string(REGEX MATCHALL "<source>[^<]*</source>[^<]*(<comment>[^<]*</comment>[^<]*)?<translation[^>]*type=\"(unfinished|vanished|obsolete)\"" faults "${content}")
if(faults)
  list(LENGTH faults count)
  string(REPLACE ";" "\n" shown "${faults}")
  string(REGEX REPLACE "[ \n]*<translation[^\n]*type=" " " shown "${shown}")
  string(REPLACE "&semi" ";" shown "${shown}")
  message(FATAL_ERROR "${count} texts of translations/tessivo_de.ts are not finished or no longer in the program "
                      "(refresh with: cmake --build <build> --target update_translations, then translate):\n${shown}")
endif()
message(STATUS "Every text has its German translation.")
