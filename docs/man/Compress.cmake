# cmake -DGZIP=... -DSOURCE=page -DTARGET=page.gz -P Compress.cmake
execute_process(COMMAND ${GZIP} -9 -n -c ${SOURCE} OUTPUT_FILE ${TARGET} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${TARGET})
  message(FATAL_ERROR "gzip failed on ${SOURCE}: ${result}")
endif()
