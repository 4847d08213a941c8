# Generates the locales the tests switch to into OUT, when they are missing.
# Usage: cmake -DOUT=<dir> -P generate_locales.cmake
find_program(LOCALEDEF localedef REQUIRED)
file(MAKE_DIRECTORY ${OUT})
foreach(entry "de_DE|de_DE.UTF-8|UTF-8" "de_DE|de_DE.ISO-8859-1|ISO-8859-1"
              "ja_JP|ja_JP.EUC-JP|EUC-JP")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 name)
  list(GET parts 2 charmap)
  if(NOT EXISTS ${OUT}/${name}/LC_CTYPE)
    # -c: warnings about the locale source do not stop the output.
    execute_process(COMMAND ${LOCALEDEF} -c -i ${source} -f ${charmap} ${OUT}/${name}
      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT EXISTS ${OUT}/${name}/LC_CTYPE)
      message(FATAL_ERROR "localedef could not build ${name} (exit ${rc}); install Debian's 'locales' package")
    endif()
  endif()
endforeach()
