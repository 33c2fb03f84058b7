# The installed program: `cmake --install <build> --prefix P` (and `make install`, `make package`)
# puts the executable in P/bin and everything it reads under P/share, where the program finds it
# through XDG_DATA_DIRS as it finds the per-user data folders.

include(GNUInstallDirs)

set(QUAVELIN_HOMEPAGE "https://quavelin.example.org/" CACHE STRING
    "the program's home page, named by the AppStream file")
set(QUAVELIN_SCREENSHOT_URL "${QUAVELIN_HOMEPAGE}screenshot.png" CACHE STRING
    "where the AppStream file says the face's screenshot (docs/screenshot.png) is published")
set(QUAVELIN_APPSTREAM_ID "org.example.quavelin" CACHE STRING
    "the AppStream component id, reverse-DNS of the home page's domain")
set(QUAVELIN_MAINTAINER "Quavelin developers <quavelin@example.org>" CACHE STRING
    "the package's maintainer")

set(quavelin_share ${CMAKE_INSTALL_DATADIR}/quavelin)

install(TARGETS quavelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The data folder: skins, language files and, for trying the player without a CD, the demo disc.
foreach(folder Skins Lng)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/${folder} DESTINATION ${quavelin_share} OPTIONAL)
endforeach()
install(FILES ${QUAVELIN_DEMO_DISC_DIR}/Demo.cue ${QUAVELIN_DEMO_DISC_DIR}/Demo.bin
        DESTINATION ${quavelin_share}/Discs)

# What the desktop reads: the menu entry, the icon at every theme size, the software centre's
# description.
install(FILES ${CMAKE_SOURCE_DIR}/data/quavelin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${QUAVELIN_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${CMAKE_SOURCE_DIR}/data/quavelin.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/quavelin.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quavelin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# `make package`: a Debian package of the same tree under /usr. dpkg-shlibdeps finds the
# libraries' packages (Qt, libcdio, libcdio-paranoia, PulseAudio); the font is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quavelin)
set(CPACK_PACKAGE_VENDOR TOVEK)
set(CPACK_PACKAGE_CONTACT "${QUAVELIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio-CD player with a skinnable hi-fi face")
set(CPACK_PACKAGE_DESCRIPTION
    "Quavelin plays audio CDs and disc images through the desktop's sound server. Its window is
a small picture of a piece of hi-fi equipment; skins change its look and language files its
wording. It keeps disc information, program play, presets and loops, and answers media keys.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUAVELIN_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pulseaudio")
include(CPack)
