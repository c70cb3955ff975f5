# Fails when a file of src/window can reach a Qt header: the window logic reaches Qt only through
# the toolkit's classes, whose headers name no Qt type. From each file of src/window the
# project's own includes ("...", found under src/) are followed to the end, and no file reached
# may include a Qt header (<Q...> or <qt...>) or declare a Qt class of its own (class QWidget;).
# Run as: cmake -DSOURCE_DIR=<repository> -P tests/window_includes_no_qt.cmake
cmake_minimum_required(VERSION 3.25)

# How the window file reached path: the files included one from the other, the window file first.
function(chain_to path out)
  set(chain "${path}")
  while(DEFINED "included_by_${path}")
    set(path "${included_by_${path}}")
    string(PREPEND chain "${path} -> ")
  endwhile()
  string(REPLACE "${SOURCE_DIR}/" "" chain "${chain}")
  set(${out} "${chain}" PARENT_SCOPE)
endfunction()

file(GLOB window_files "${SOURCE_DIR}/src/window/*")
set(offending "")
foreach(window_file IN LISTS window_files)
  set(to_read "${window_file}")
  set(reached "${window_file}")
  while(to_read)
    list(POP_FRONT to_read path)
    file(STRINGS "${path}" includes REGEX "^[ \t]*(#[ \t]*include|class[ \t]+Q[A-Z][A-Za-z0-9_]*;)")
    foreach(line IN LISTS includes)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt)" OR line MATCHES "^[ \t]*class")
        chain_to("${path}" chain)
        string(APPEND offending "\n  ${chain}: ${line}")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(included "${SOURCE_DIR}/src/${CMAKE_MATCH_1}")
        if(NOT EXISTS "${included}")
          # A file that cannot be followed could include anything.
          chain_to("${path}" chain)
          string(APPEND offending "\n  ${chain}: ${line} is not a file under src/")
        elseif(NOT included IN_LIST reached)
          list(APPEND reached "${included}")
          list(APPEND to_read "${included}")
          set("included_by_${included}" "${path}")
        endif()
      endif()
    endforeach()
  endwhile()
  # Each window file is followed on its own, so that a report names the file that reaches Qt.
  foreach(path IN LISTS reached)
    unset("included_by_${path}")
  endforeach()
endforeach()
if(offending)
  message(FATAL_ERROR "src/window reaches Qt headers; reach Qt only through the toolkit's "
                      "classes, whose headers include no Qt:${offending}")
endif()
