# Run by cpack after it wrote the .deb: the three members of the ar archive get mode 644, as
# dpkg-deb gives them. CPack copies each member's mode from the file it packed, which follows the
# umask of whoever builds (600 under umask 077), so two builds of one commit would differ. Each
# member's header is 60 bytes: name 16, date 12, owner 6, group 6, mode 8, size 10, "`\n"; the
# mode field is overwritten in place.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${deb}" total)
  file(READ "${deb}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${deb} is no ar archive")
  endif()
  set(offset 8)
  while(offset LESS total)
    math(EXPR sizeAt "${offset} + 48")
    file(READ "${deb}" size OFFSET ${sizeAt} LIMIT 10)
    string(STRIP "${size}" size)
    math(EXPR modeAt "${offset} + 40")
    execute_process(COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=$1 conv=notrunc status=none"
      "${deb}" ${modeAt} COMMAND_ERROR_IS_FATAL ANY)
    # Members start at even offsets.
    math(EXPR offset "${offset} + 60 + ${size} + (${size} % 2)")
  endwhile()
endforeach()
