# Feeds a script to the keypad tool and compares its output with the expected answers, byte for
# byte. Called with -DKEYPAD=<keypad executable> -DDIR=<this folder>, and optionally
# -DSCRIPT=<script file> -DEXPECTED=<answers file> (names in DIR; keypad_script.txt and
# keypad_expected.txt when not given), and -DEMULATOR=<runner> for a cross-built keypad.
cmake_policy(SET CMP0007 NEW)
if(NOT DEFINED SCRIPT)
  set(SCRIPT keypad_script.txt)
endif()
if(NOT DEFINED EXPECTED)
  set(EXPECTED keypad_expected.txt)
endif()
# Differing answers listed at most; a broad script can differ in thousands of lines at once.
set(report_limit 50)

execute_process(COMMAND ${EMULATOR} ${KEYPAD}
                INPUT_FILE ${DIR}/${SCRIPT}
                OUTPUT_VARIABLE actual
                ERROR_VARIABLE errors
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "keypad ended with ${rc}: ${errors}")
endif()
file(READ ${DIR}/${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  # One answer per script line that is not `reset`: each differing answer is shown with its keys.
  file(READ ${DIR}/${SCRIPT} script)
  string(REPLACE "\n" ";" key_lines "${script}")
  list(FILTER key_lines EXCLUDE REGEX "^reset\r?$")
  string(REPLACE "\n" ";" expected_lines "${expected}")
  string(REPLACE "\n" ";" actual_lines "${actual}")
  set(report "")
  set(line_no 0)
  set(differing 0)
  foreach(e a k IN ZIP_LISTS expected_lines actual_lines key_lines)
    math(EXPR line_no "${line_no} + 1")
    if(NOT e STREQUAL a)
      math(EXPR differing "${differing} + 1")
      if(differing LESS_EQUAL report_limit)
        string(APPEND report "line ${line_no} (keys ${k}):\n-${e}\n+${a}\n")
      endif()
    endif()
  endforeach()
  if(differing GREATER report_limit)
    math(EXPR more "${differing} - ${report_limit}")
    string(APPEND report "... and ${more} more differing lines\n")
  endif()
  message(FATAL_ERROR "keypad output differs from ${EXPECTED} in ${differing} lines:\n${report}")
endif()
