# Copies the prefix template (without its README) and makes the directories a new machine has even when
# they start empty, which git cannot hold.
file(COPY ${SOURCE}/ DESTINATION ${DESTINATION} PATTERN README.md EXCLUDE)
foreach(dir drive_c/WINDOWS/SYSTEM drive_c/TEMP)
    file(MAKE_DIRECTORY ${DESTINATION}/${dir})
endforeach()
