# Fails when a file of src/window includes a Qt header: the window logic reaches Qt only through
# the toolkit. Run as: cmake -DSOURCE_DIR=<repository> -P tests/window_includes_no_qt.cmake
file(GLOB window_files "${SOURCE_DIR}/src/window/*")
set(offending "")
foreach(path IN LISTS window_files)
  file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt)")
  foreach(line IN LISTS includes)
    string(APPEND offending "\n  ${path}: ${line}")
  endforeach()
endforeach()
if(offending)
  message(FATAL_ERROR "src/window includes Qt headers; reach Qt through src/toolkit:${offending}")
endif()
