// `orva icons`: the icons of an icon file or a module file listed, and written as PNG pictures.
#ifndef ORVA_APPS_ORVA_ICONS_H
#define ORVA_APPS_ORVA_ICONS_H

namespace orva::app {

// Runs `orva icons` on argv[2...]: 0 on success, 1 for a file that cannot be read or holds no icons or a
// picture that cannot be written, 2 for bad usage.
int iconsCommand(int argc, char** argv);

}  // namespace orva::app

#endif
