# The sources whose texts the window shows. The command-line tool and the window's answers to
# --help and --version (app/StartupRequest.cpp, given before any window exists) stay English, as
# scripts read them.
function(tessivo_translated_sources source_dir out)
  set(found)
  foreach(dir app convert platform preview profiles settings storage tasks transcoder)
    file(GLOB_RECURSE files ${source_dir}/${dir}/*.cpp ${source_dir}/${dir}/*.h)
    list(APPEND found ${files})
  endforeach()
  list(FILTER found EXCLUDE REGEX "/app/StartupRequest\\.(cpp|h)$")
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
