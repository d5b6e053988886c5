# A 32-bit x86 build on a 64-bit Debian machine, from Debian's i386 libraries installed beside
# the machine's own (dpkg --add-architecture i386). Configure with -DQT_HOST_PATH=/usr, so that
# moc, rcc and uic come from the machine's own Qt; the programs built run on the machine itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

# The i386 libraries share the machine's root: the architecture's own folders
# (/usr/lib/i386-linux-gnu and its cmake/) are searched first, the 64-bit ones never.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the i386 package files (libsystemd's), not the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
