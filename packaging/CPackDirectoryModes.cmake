# Run by cpack once the files are staged, before they are packed: every folder of the package gets
# mode 755. CMake creates the folders it installs into with the default directory permissions
# filtered by the umask of whoever builds, so a build under umask 077 would ship folders no one
# else can read (and differ from every other build); the files' own modes are set by install().
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
