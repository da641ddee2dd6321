# The items and services.
list(APPEND quorvel_directory_sources
    CatalogueScreens.cpp
)
