# Checks that each shipped program of the 32-bit build stays within its ceiling and carries no
# symbol table (a stripped file: no symbols, no debug sections). The ceilings sit some way
# above today's sizes, so that growth shows here long before a program gets heavy.
set(limit_orbelle 786432)  # 768 KiB
set(limit_run 524288)      # 512 KiB

# The little-endian unsigned number of the given bytes at offset (hex digits of the file).
function(read_le hex offset bytes out)
  set(value "")
  math(EXPR last "${bytes} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR at "(${offset} + ${i}) * 2")
    string(SUBSTRING ${hex} ${at} 2 byte)
    string(APPEND value ${byte})
  endforeach()
  math(EXPR value "0x${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

set(failed FALSE)
foreach(program orbelle run)
  set(file ${WIN32_BIN}/${program}.exe)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} does not exist (build the 32-bit programs first)")
  endif()
  file(SIZE ${file} size)
  file(READ ${file} dos LIMIT 64 HEX)
  read_le(${dos} 60 4 lfanew)
  # The file header follows the "PE\0\0" signature: the symbol table's offset at 8, its
  # number of symbols at 12.
  file(READ ${file} header OFFSET ${lfanew} LIMIT 24 HEX)
  read_le(${header} 12 4 symbols_at)
  read_le(${header} 16 4 symbols)
  message(STATUS "${file}: ${size} bytes, symbol table at ${symbols_at} with ${symbols} symbols")
  if(size GREATER limit_${program})
    message(SEND_ERROR "${file}: ${size} bytes, more than ${limit_${program}}")
    set(failed TRUE)
  endif()
  if(NOT symbols_at EQUAL 0 OR NOT symbols EQUAL 0)
    message(SEND_ERROR "${file}: not stripped (${symbols} symbols)")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "program size check failed")
endif()
