// Classic box drawers shared by the box table and the scheme loader.
#pragma once

#include <FL/Enumerations.H>

void fl_no_box(int x, int y, int w, int h, Fl_Color c);
void fl_flat_box(int x, int y, int w, int h, Fl_Color c);
void fl_up_frame(int x, int y, int w, int h, Fl_Color c);
void fl_down_frame(int x, int y, int w, int h, Fl_Color c);
void fl_up_box(int x, int y, int w, int h, Fl_Color c);
void fl_down_box(int x, int y, int w, int h, Fl_Color c);
void fl_thin_up_frame(int x, int y, int w, int h, Fl_Color c);
void fl_thin_down_frame(int x, int y, int w, int h, Fl_Color c);
void fl_thin_up_box(int x, int y, int w, int h, Fl_Color c);
void fl_thin_down_box(int x, int y, int w, int h, Fl_Color c);

// The up box of each scheme, offered for the hover boxes by the first
// scheme loaded.
void fl_plastic_up_box(int x, int y, int w, int h, Fl_Color c);
void fl_plastic_round_up_box(int x, int y, int w, int h, Fl_Color c);
void fl_gtk_up_box(int x, int y, int w, int h, Fl_Color c);
void fl_gtk_round_up_box(int x, int y, int w, int h, Fl_Color c);
void fl_gleam_up_box(int x, int y, int w, int h, Fl_Color c);

// Arcs and pies from a start to an end angle; the driver takes a sweep.
void fl_arc_to(int x, int y, int w, int h, double a1, double a2);
void fl_pie_to(int x, int y, int w, int h, double a1, double a2);
