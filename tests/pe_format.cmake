# Checks that each program of the 32-bit build is a PE32 file for i386 and each of the 64-bit
# build a PE32+ file for x86-64.
function(check_pe file want_machine want_magic)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} does not exist (build both architectures first)")
  endif()
  file(READ ${file} dos LIMIT 64 HEX)
  string(SUBSTRING ${dos} 0 4 mz)
  if(NOT mz STREQUAL "4d5a")
    message(FATAL_ERROR "${file}: no MZ header")
  endif()
  # e_lfanew: little-endian 32-bit at offset 0x3c.
  string(SUBSTRING ${dos} 120 8 lfanew_hex)
  string(SUBSTRING ${lfanew_hex} 6 2 b3)
  string(SUBSTRING ${lfanew_hex} 4 2 b2)
  string(SUBSTRING ${lfanew_hex} 2 2 b1)
  string(SUBSTRING ${lfanew_hex} 0 2 b0)
  math(EXPR lfanew "0x${b3}${b2}${b1}${b0}")
  file(READ ${file} nt OFFSET ${lfanew} LIMIT 26 HEX)
  string(SUBSTRING ${nt} 0 8 signature)
  string(SUBSTRING ${nt} 8 4 machine)
  string(SUBSTRING ${nt} 48 4 magic)
  if(NOT signature STREQUAL "50450000")
    message(FATAL_ERROR "${file}: no PE signature")
  endif()
  if(NOT machine STREQUAL want_machine OR NOT magic STREQUAL want_magic)
    message(FATAL_ERROR "${file}: machine ${machine}, optional header magic ${magic}; "
                        "wanted ${want_machine}, ${want_magic}")
  endif()
  message(STATUS "${file}: machine ${machine}, magic ${magic}: ok")
endfunction()

foreach(program orbelle run)
  check_pe(${WIN32_BIN}/${program}.exe "4c01" "0b01")  # IMAGE_FILE_MACHINE_I386, PE32
  check_pe(${WIN64_BIN}/${program}.exe "6486" "0b02")  # IMAGE_FILE_MACHINE_AMD64, PE32+
endforeach()
