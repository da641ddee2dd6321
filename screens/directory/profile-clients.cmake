# The business profile with its logo editor, and the clients.
list(APPEND quorvel_directory_sources
    ProfileClientScreens.cpp
)
